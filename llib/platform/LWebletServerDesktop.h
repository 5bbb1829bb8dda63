#pragma once
// The web server's user settings as both processes read them, and the desktop's
// switches that store them and tell the service (through the proxy or the service
// control) to act on them.

#include <cstdint>

inline constexpr uint16_t kLWebletServerDefaultPort = 1096;

// "WebServer"/"Enabled" and "PublicEnabled": on when not empty and not "0".
bool LWebletServerIsEnabled();
bool LWebletServerIsPublicEnabled();
// "WebServer"/"Port"; the default when missing, 0 or not a port.
uint16_t LWebletServerGetPort();
// "WebServer"/"PublicPort" when it is a port, else the local port.
uint16_t LWebletServerGetPublicPort();
// Network access: "WebServer"/"ListenAddress" is "0.0.0.0" (every interface) only while the
// operator has chosen it; off removes the setting, and the server listens on 127.0.0.1.
bool LWebletServerIsNetworkAccessOn();
void LWebletServerSetNetworkAccess(bool on);
// Internet access: "PublicEnabled" and "TLS" (the server then speaks only TLS) go on and off
// together, and the service restarts its web server. The caller has made the certificate.
bool LWebletServerIsTLSOn();
void LWebletServerSetInternetAccess(bool on);
// The scheme the service's server answers: TLS while it is on, and while a router's mapping
// is recorded that may still forward to it (a refused or pending delete), as the service
// reads its settings.
bool LWebletServerIsServingTLS();
// Stores a changed port and tells the service that the web settings changed.
void LWebletServerSetPort(uint16_t port);
// Desktop: stores the switch and has the proxy start the service and restart its web
// server, or stop the service.
void LWebletServerEnable(bool on);
