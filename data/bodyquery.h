#pragma once

#include <QList>
#include <QString>

// The sections of tblMain whose body contains terms joined by AND and OR. AND binds
// before OR, as it does in SQL. Each term is matched literally, without regard to case.
class BodyQuery
{
public:
    enum class Connector { And, Or };

    explicit BodyQuery(const QString &firstTerm);
    void add(Connector connector, const QString &term);

    // Whether a body, already case-folded, meets the condition.
    bool matchesFolded(const QString &foldedBody) const;

    // The statement as text, for display; never parsed back.
    QString text() const;

private:
    struct Term
    {
        Connector connector;
        QString term;
        QString folded;
    };
    QList<Term> m_terms; // the first term's connector is not used
};
