#pragma once

#include "platform/clock.h"

class QtClock : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};
