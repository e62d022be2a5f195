#include "tests/platform/PathParts.h"

// Both '/' and '\' separate, also mixed in one path: a package given a folder written with '/' reports
// its files joined with '\'.
const std::vector<PathPartsCase> kPathPartsCases = {
    {L"C:/Apps/Tovaclip/uninst.ep", L"C:/Apps/Tovaclip", L"uninst.ep"},
    {L"C:\\Apps\\Tovaclip\\uninst.ep", L"C:\\Apps\\Tovaclip", L"uninst.ep"},
    {L"C:/Apps/Tovaclip\\uninst.ep", L"C:/Apps/Tovaclip", L"uninst.ep"},
    {L"C:\\Apps\\安装/uninst.ep", L"C:\\Apps\\安装", L"uninst.ep"},
    {L"uninst.ep", L"", L"uninst.ep"},
    {L"C:\\Apps\\Tovaclip\\", L"C:\\Apps\\Tovaclip", L""},
};
