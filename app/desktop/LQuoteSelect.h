#pragma once
// Choosing open quotes from the quote list in its selection mode. The quote list comes
// with its own part of the program: until then the operator is told it is not available
// and nothing is chosen.

#include <string>

class LProfile;
class QWidget;

// The chosen quote keys joined by ","; empty when nothing was chosen.
std::string LSelectOpenQuotes(QWidget* parentView, LProfile& business);
