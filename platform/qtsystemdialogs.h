// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/systemdialogs.h"

class QPrinter;
class SharedPrinter;

// The Qt dialogs; the print dialog sets up `printer`, which the page printer then uses.
class QtSystemDialogs : public SystemDialogs
{
public:
    explicit QtSystemDialogs(SharedPrinter &printer);

    std::optional<qint32> showColor(qint32 current) override;
    std::optional<Font> showFont(const Font &current) override;
    std::optional<int> showPrinter() override;
    std::optional<QString> showSave(const QString &title, TypedName typedName) override;
    std::optional<QString> showOpenBook(const QString &title) override;

private:
    QPrinter &printer() const;

    SharedPrinter &m_printer;
};
