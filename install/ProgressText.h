#pragma once

#include <string>

// The progress the installer shows: a percentage on the bar and in the label's text, whatever figures
// the package, the downloader or the settings bring.

// `value` as a fraction of the whole: 0 to 1. NaN and negative values count as 0, larger ones as 1.
double FractionOf(double value);

// The whole percent of a fraction: 0 to 100 (FractionOf applies first).
int PercentOf(double fraction);

// Whether a progress text format (the skin's own) can be filled with the percentage safely: exactly
// one integer conversion ("%d" or "%i", with flags, and a width and precision of at most three
// digits, but no "*" and no length), and otherwise only "%%".
bool IsProgressFormat(const std::wstring& format);

// `format` (which must pass IsProgressFormat) filled with `percent`, cut to 249 characters as the
// label's 250-character buffer cuts it.
std::wstring FormatProgress(const std::wstring& format, int percent);
