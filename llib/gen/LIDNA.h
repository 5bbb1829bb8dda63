#pragma once
// Internationalised domain names in the form DNS, browsers and certificates carry them: a
// label that holds other than ASCII becomes its A-label, "xn--" and the label's Punycode
// (RFC 3492).

#include <string>

// The name with each label in ASCII and lower case and without a final dot. Fullwidth
// letters, digits and marks and the ideographic full stops count as their ASCII forms, as
// Japanese input methods type them; halfwidth katakana count as fullwidth and a letter
// followed by a combining mark as the composed letter, as browsers map them. Blanks of
// either width around the name are dropped. False (out empty) when the text is not UTF-8,
// holds a control, a blank or a character URLs reserve, a label is empty or longer than 63
// bytes, or the name is longer than 253.
bool LIDNAToASCII(const char* name, std::string& out);
// The name without the blanks of either width (ASCII and the ideographic space) around it.
std::string LIDNATrim(const char* name);
