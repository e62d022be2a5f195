#pragma once

#include <functional>
#include <string>

class DownloadLifecycle;

// The check of a downloaded file against the MD5 that its effective URL carries as last folder name.
enum class IntegrityOutcome {
    DigestMissing, // the URL carries no 32-character digest: the file is taken as good
    Match,         // the digest matches, or the file's digest could not be made (taken as good)
    Mismatch,
};

// `actualDigest` is the file's MD5 as 32 hexadecimal digits, taken while it was written (empty when
// that failed).
IntegrityOutcome CheckIntegrity(const std::string& effectiveUrl, const std::string& actualDigest);

// The notices of the integrity check for one downloader.
struct IntegrityTexts {
    const wchar_t* digestMissing;
    const wchar_t* mismatch;
};

// Ends a run whose file is complete at the target path: the integrity notice, if any, then
// DL_CODE_SUCCESS for a good file; for a mismatch `refused(retrying)` deals with the file and then
// the run asks for a restart the first time (the one-time retry flag) and fails afterwards.
void FinishWithIntegrity(DownloadLifecycle& lifecycle, IntegrityOutcome outcome, const IntegrityTexts& texts,
                         const std::function<void(bool retrying)>& refused);
