#pragma once

#include <string>
#include <vector>

// A path as a package, the registry or a user hands it over, and how it splits on this system.
struct PathPartsCase {
    std::wstring path;
    std::wstring directory; // DirectoryOf
    std::wstring name;      // FileNameOf
};

// This system's cases: which characters separate differs between systems.
extern const std::vector<PathPartsCase> kPathPartsCases;
