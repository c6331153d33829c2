// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/querybuild.h"

// Turns the term boxes into one query, working from the first box to the last, and words the
// message that reports its result count.
std::optional<BodyQuery>
BuildQuerySql(const std::array<QString, kQueryTermCount> &terms,
              const std::array<BodyQuery::Connector, kQueryTermCount - 1> &connectors)
{
    if (terms[0].isEmpty())
        return {};
    BodyQuery query(terms[0]);
    for (int k = 1; k < kQueryTermCount; ++k) {
        // With "fox", "" and "den" joined by OR and AND, the OR goes with the empty box and the
        // query becomes fox AND den.
        if (!terms[k].isEmpty())
            query.add(connectors[k - 1], terms[k]);
    }
    return query;
}

QString queryResultCountText(int count)
{
    return QStringLiteral("Query Results:\r\n\r\nThere were %1 paragraph/sections found.\r\n\r\n"
                          "To see a nice list of their headers choose the VIEW menu then the "
                          "HEADERS INDEX option.")
        .arg(count);
}
