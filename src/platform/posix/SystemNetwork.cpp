// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Network.h"

#include <QUrl>

#include <ifaddrs.h>
#include <net/if.h>

namespace {
bool isLoopbackHost(const QString& address)
{
    // The address may be a bare host or a URL; only its host part, lower-cased, is compared, so
    // "LOCALHOST" counts as loopback.
    const QString host = QUrl::fromUserInput(address).host().toLower();
    return host == "localhost" || host.startsWith("127.") || host == "::1" || host == "[::1]";
}

bool anyInterfaceUp()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    // The loop stops at the first interface that has an address, is up and running and is not
    // loopback; the list is freed whether or not one was found.
    for (ifaddrs* it = list; it && !up; it = it->ifa_next)
        up = it->ifa_addr && (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING) &&
             !(it->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}
} // namespace

bool SystemNetwork::isOnline(const QString& address) const
{
    return isLoopbackHost(address) || anyInterfaceUp();
}
