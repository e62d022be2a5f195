#pragma once

// What the analytics say of the system the tests run on, as each system's tests expect it.
struct SystemExpectations {
    const char* platform;  // qx_app_platform and $os
    const char* sdk;       // qx_sdk
    const char* osVersion; // a pattern the whole $os_version matches
    const char* userAgent; // a pattern the whole $user_agent matches
};

extern const SystemExpectations kThisSystem;
