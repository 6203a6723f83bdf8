// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Which of a view's navigation commands can run now: "<<", ">>" and "Refresh".
struct NavigationState
{
    bool canGoBack = true;
    bool canGoForward = true;
    bool canRefresh = true;

    bool operator==(const NavigationState&) const = default;
};
