#pragma once

class SettingsStore;
struct AppState;

// Fills DisplaySettings, the community name and BookmarkTable from the store.
// A value that does not convert, or lies outside its field's range, takes the default.
void LoadSettings(const SettingsStore &store, AppState &state);

// Writes every key, in its fixed order, then flushes the store; false when that failed.
bool SaveSettings(SettingsStore &store, const AppState &state);
