// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

// A clock that always tells the date it was given.
class FixedClock : public Clock
{
public:
    QDate today() const override { return date; }
    QDate date = QDate(2026, 3, 21);
};
