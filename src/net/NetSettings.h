// The network settings of an installation, in the section [Network] of settings.ini:
//
//   CAFile             extra trusted CA certificates (PEM) for servers with a private
//                      authority; a relative path is taken from the settings folder
//   TurboSmsUrl        address the first SMS service's SOAP requests go to
//   TurboSmsNamespace  that service's namespace URI (also the base of its SOAP actions)
//   ClickatellUrl      base address of the second SMS service's HTTP interface
//
// Missing keys give the services' public addresses (over HTTPS) and no extra CA file.
#pragma once

#include <QString>

namespace orv::net {

struct NetSettings {
    QString caFile;
    QString turboSmsUrl;
    QString turboSmsNamespace;
    QString clickatellUrl;
};

// The defaults of the keys above.
NetSettings defaultNetSettings();

// Reads the section from the settings.ini of the current settings folder (a missing file or
// key gives its default). Read at each use, so an edit applies to the next request.
NetSettings readNetSettings();

} // namespace orv::net
