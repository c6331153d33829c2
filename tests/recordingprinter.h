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

    bool printPage(const QString &text, int copies, QString *error) override
    {
        if (!failure.isEmpty()) {
            if (error)
                *error = failure;
            return false;
        }
        pages.append({text, copies});
        return true;
    }

    QList<Page> pages;
    QString failure;
};
