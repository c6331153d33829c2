// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The sections of tblMain whose body contains terms joined by AND and OR. AND binds
// before OR, as it does in SQL. Each term is matched literally, without regard to case.
class BodyQuery
{
public:
    enum class Connector { And, Or };

    explicit BodyQuery(const QString &firstTerm);
    void add(Connector connector, const QString &term);

    // Whether a body, already case-folded as UTF-8 (foldedUtf8), meets the condition.
    bool matchesFolded(QByteArrayView foldedBody) const;

    // The statement as text, for display; never parsed back.
    QString text() const;

private:
    struct Term
    {
        Connector connector;
        QString term;
        std::optional<QByteArray> folded; // nothing: a term no text can hold
    };
    QList<Term> m_terms; // the first term's connector is not used
};
