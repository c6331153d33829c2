// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/bodyquery.h"

#include <QString>

#include <array>
#include <optional>

constexpr int kQueryTermCount = 7;

// The query of the term boxes: the first term, then each further non-empty term joined by
// the connector beside its box; an empty box is skipped with its connector. Terms are taken
// exactly as typed. Empty when the first box is empty.
std::optional<BodyQuery>
BuildQuerySql(const std::array<QString, kQueryTermCount> &terms,
              const std::array<BodyQuery::Connector, kQueryTermCount - 1> &connectors);

// The message that reports how many sections a query found.
QString queryResultCountText(int count);
