// Addresses to positions and back against a Nominatim-compatible service (search and reverse
// endpoints, JSON answers). The calls wait for the answer in a local event loop, so the window
// keeps painting, and give up after `timeoutMs`.
#pragma once

#include "controls/map/MapMath.h"

#include <QString>

#include <optional>

namespace orv::map {

struct GeocodeResult {
    LatLng position;
    QString displayName;
    // Address parts of a reverse lookup (empty when the service gave none).
    QString street, houseNumber, postalCode, city, region, country, countryCode;
};

struct GeocodeOutcome {
    std::optional<GeocodeResult> result; // nothing: failure
    QString error;                       // why it failed (network error, no match, bad answer)
};

// The first match for `address` from `serviceUrl` (the base URL: "/search" is appended).
GeocodeOutcome geocodeAddress(const QString& serviceUrl, const QString& address,
                              int timeoutMs = 15000);
// The address at `position` from `serviceUrl` ("/reverse").
GeocodeOutcome reverseGeocode(const QString& serviceUrl, const LatLng& position,
                              int timeoutMs = 15000);

// Reading of the services' JSON answers (pure, for tests): a search answer is an array of
// places with "lat" and "lon" as texts; a reverse answer is one place with "address".
GeocodeOutcome parseSearchAnswer(const QByteArray& json);
GeocodeOutcome parseReverseAnswer(const QByteArray& json);

} // namespace orv::map
