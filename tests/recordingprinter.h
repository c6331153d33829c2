// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/pageprinter.h"

#include <QList>

// Records every page instead of printing it; fails with `failure` when that is set.
class RecordingPrinter : public PagePrinter
{
public:
    struct Page
    {
        QString text;
        int copies;
    };

    bool printPages(const QStringList &texts, int copies, QString *error) override
    {
        if (!failure.isEmpty()) {
            if (error)
                *error = failure;
            return false;
        }
        for (const QString &text : texts)
            pages.append({text, copies});
        ++jobs;
        return true;
    }

    QList<Page> pages;
    int jobs = 0;
    QString failure;
};
