#pragma once

// Scratch storage kept from call to call (vectors that keep their capacity): one copy per
// thread where there can be threads, so that tools and tests may draw on several at once, and a
// plain static in a WebAssembly build without atomics. That build has no threads, and its
// thread-local storage would need the atomics feature as soon as bulk memory is on.
#if defined(__wasm__) && !defined(__wasm_atomics__)
#define ZR_PER_THREAD static
#else
#define ZR_PER_THREAD static thread_local
#endif
