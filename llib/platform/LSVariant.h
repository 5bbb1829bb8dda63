#pragma once
// Behaviours that exist in two forms: each installation picks one form at random the
// first time it asks and keeps it in the user setting "Software"/"SVar", a text of the
// chosen tokens one after another. The record goes out with the tracking parameters.

#include <cstdint>
#include <string>

// True when the installation uses the form of onToken: answered from the record when it
// holds either token (onToken first), otherwise decided by a random bit whose token is
// appended to the record.
bool LSVariantApp(const char* onToken, const char* offToken);
bool LSVariant(const char* onToken, const char* offToken);
// The named form: tokens start at each upper-case letter after one that is not; a
// 4-character name is on as itself and off with its fourth character raised by 12, any
// other name is on as name + "on" and off as name + "off".
bool LSVariant(const char* name);
// The record as stored; empty when there is none.
std::string LSVariantGetReport();

// The random source: a store of 31 random bits taken one at a time and refilled when
// used up. A fresh value comes from the system's random source (getrandom); tests set
// their own.
using LSVariantBitsFunction = int32_t (*)();
void LSVariantSetRandomBitsFunction(LSVariantBitsFunction function);
int32_t LSVariantRandomBitsGenerate();
void LSVariantRandomBitsInit();
// The host name's hash of the original random mix, kept for the record of a machine:
// the sum of each signed byte shifted left by (6 × i) mod 32, wrapping.
uint32_t LSVariantComputerNameHash(const char* hostName);
