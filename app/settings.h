// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SettingsStore;
struct AppState;

// Fills DisplaySettings, the community name and BookmarkTable from the store.
// A value that does not convert, or lies outside its field's range, takes the default.
void LoadSettings(const SettingsStore &store, AppState &state);

// Writes every key, in its fixed order, then flushes the store; false when that failed, with
// where and why in `problem`.
bool SaveSettings(SettingsStore &store, const AppState &state, QString *problem = nullptr);

// Writes the community name alone, at once.
void SaveCommunityName(SettingsStore &store, const AppState &state);
