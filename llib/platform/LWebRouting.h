#pragma once
// The addresses under which browsers reach the web server, as the web access page shows
// them: the local one while network access is on (else this computer's loopback address),
// and the public one. Port 80 is left out of the text.

// out: 260 bytes.
void LWebRoutingGetPrivateAddress(char* out);
void LWebRoutingGetPublicAddress(char* out);
