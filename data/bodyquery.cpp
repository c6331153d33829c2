// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bodyquery.h"

#include "data/foldedsearch.h"

namespace {

QString likeLiteral(const QString &term)
{
    QString quoted = term;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1String("'*") + quoted + QLatin1String("*'");
}

} // namespace

BodyQuery::BodyQuery(const QString &firstTerm)
{
    m_terms.append({Connector::Or, firstTerm, foldedNeedle(firstTerm)});
}

void BodyQuery::add(Connector connector, const QString &term)
{
    m_terms.append({connector, term, foldedNeedle(term)});
}

bool BodyQuery::matchesFolded(QByteArrayView foldedBody) const
{
    // An OR of AND-groups: a group fails at its first missing term, and the whole holds as
    // soon as one group gets through to its end.
    bool groupHolds = true;
    for (qsizetype i = 0; i < m_terms.size(); ++i) {
        const Term &term = m_terms.at(i);
        if (i > 0 && term.connector == Connector::Or) {
            if (groupHolds)
                return true;
            groupHolds = true;
        }
        groupHolds = groupHolds && term.folded && foldedContainsUtf8(foldedBody, *term.folded);
    }
    return groupHolds;
}

QString BodyQuery::text() const
{
    QString statement = QStringLiteral("SELECT * FROM tblMain WHERE ");
    for (qsizetype i = 0; i < m_terms.size(); ++i) {
        const Term &term = m_terms.at(i);
        if (i > 0)
            statement +=
                term.connector == Connector::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
        statement += QLatin1String("body LIKE ") + likeLiteral(term.term);
    }
    return statement;
}
