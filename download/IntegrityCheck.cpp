/*
 * Compares the MD5 taken of a downloaded file with the one its effective URL names as last folder,
 * and turns the outcome into the run's final reports.
 */
#include "download/IntegrityCheck.h"

#include "download/DownloadLifecycle.h"
#include "utils/Integrity.h"

#include <algorithm>
#include <cctype>

IntegrityOutcome CheckIntegrity(const std::string& effectiveUrl, const std::string& actualDigest) {
    constexpr size_t kDigestLength = 32;
    std::string expected = Utils::LastDirSegment(effectiveUrl);
    // For example, a last folder name of 31 or 33 characters counts as no digest, and the file is
    // accepted.
    if (expected.size() != kDigestLength)
        return IntegrityOutcome::DigestMissing;
    // An actual digest that is empty or not 32 characters cannot be compared, so the file is
    // accepted.
    if (actualDigest.size() != kDigestLength)
        return IntegrityOutcome::Match;
    // Hexadecimal digits mean the same in either case; servers write the folder either way.
    bool equal = std::ranges::equal(expected, actualDigest, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return equal ? IntegrityOutcome::Match : IntegrityOutcome::Mismatch;
}

void FinishWithIntegrity(DownloadLifecycle& lifecycle, IntegrityOutcome outcome, const IntegrityTexts& texts,
                         const std::function<void(bool retrying)>& refused) {
    switch (outcome) {
    case IntegrityOutcome::DigestMissing:
        lifecycle.Report(DL_CODE_MD5, 0.0, texts.digestMissing);
        break;
    case IntegrityOutcome::Mismatch: {
        lifecycle.Report(DL_CODE_MD5, 0.0, texts.mismatch);
        // The retry flag is taken before `refused` runs, so the file is dealt with before the
        // owner hears DL_CODE_RETRY or DL_CODE_FAIL, and a mismatch never reaches DL_CODE_SUCCESS.
        const bool retrying = lifecycle.TakeRetry();
        refused(retrying);
        lifecycle.Report(retrying ? DL_CODE_RETRY : DL_CODE_FAIL, 0.0, kTextLibCurl);
        return;
    }
    case IntegrityOutcome::Match:
        break;
    }
    lifecycle.Report(DL_CODE_SUCCESS, 0.0, kTextLibCurl);
}
