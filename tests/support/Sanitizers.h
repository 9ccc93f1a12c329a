#pragma once

// Whether this program is built under the address or the thread sanitizer, as 1 or 0. g++ says
// so with macros of its own; clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VIZA_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZA_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VIZA_TEST_ADDRESS_SANITIZER
#define VIZA_TEST_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define VIZA_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VIZA_TEST_THREAD_SANITIZER 1
#endif
#endif
#ifndef VIZA_TEST_THREAD_SANITIZER
#define VIZA_TEST_THREAD_SANITIZER 0
#endif
