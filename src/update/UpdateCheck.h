// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextStream;
class UpdateEngine;

/// `vorlix-pro --check-update`: what the update address offers and whether the program would
/// install it (signature, version, expiry, targets), without a window, for distributors and
/// scripts that check a published release.
class UpdateCheck final
{
public:
    enum Result
    {
        Offered = 0,     ///< a release is offered and would be installed
        NoneOffered = 1, ///< nothing newer, or a release the program refuses (older, expired)
        Failed = 2       ///< no address answered, the signature does not hold, or a target lies outside
    };

    /// Checks with the engine as it is configured (URL, UpdateKey); the report goes to out, the
    /// reason of a failure to errors.
    static Result run(UpdateEngine& engine, QTextStream& out, QTextStream& errors);
    /// The same with the system's folders and network and no desktop: connection errors are
    /// reported on errors instead of in a box.
    static Result runOnSystem(const QString& url, const QString& key, QTextStream& out, QTextStream& errors);
};
