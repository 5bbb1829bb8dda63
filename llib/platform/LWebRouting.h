#pragma once
// The addresses under which browsers reach the web server, as the web access page shows
// them: the local one while network access is on (else this computer's loopback address),
// and the public one. Port 80 is left out of the text.

// out: 260 bytes.
void LWebRoutingGetPrivateAddress(char* out);
// The local network's address whether network access is on or not: the one the web access
// page shows, which the local network reaches while it is on.
void LWebRoutingGetNetworkAddress(char* out);
void LWebRoutingGetPublicAddress(char* out);
// The public address with its port only when it is one browsers on the internet can reach
// (a public IPv4 address, or the domain name of that mode); else false with out empty.
bool LWebRoutingGetUsablePublicAddress(char* out);
