#pragma once
// Finding the country named in a free-text address, for the customer pages.

// Words of the address (runs of bytes above the space, commas and full stops counted as
// spaces) are compared with country names and their telling words, ignoring the case of
// ASCII letters. On success out (kLFixedBufferSize bytes) is a name of szaCountryOptions;
// on failure it is left as it was.
bool LQVParseAddressCountry(const char* address, char* out);

// The texts taken out of a country name before its remaining words are looked for.
extern const char* const szaParseAddressCountryExceptions[];
