#include "tests/platform/PathParts.h"

// Only '/' separates; '\' is a character of a name like any other.
const std::vector<PathPartsCase> kPathPartsCases = {
    {L"/opt/Tovaclip/uninst.ep", L"/opt/Tovaclip", L"uninst.ep"},
    {L"/uninst.ep", L"/", L"uninst.ep"},
    {L"uninst.ep", L"", L"uninst.ep"},
    {L"/opt/Tovaclip/", L"/opt/Tovaclip", L""},
    {L"/opt/Tovaclip\\uninst.ep", L"/opt", L"Tovaclip\\uninst.ep"},
};
