#pragma once

// Marks a hot loop to be compiled twice, for processors with AVX2 and for any x86-64 one; the
// loader picks the version once, when the program starts. The arithmetic is the same in both,
// lane by lane, so the results are the same bits: floating-point contraction is off for the
// whole build, and the AVX2 version is not allowed FMA. No exception may leave a marked
// function: GCC's callers of the versions lose their handlers, and the program ends. Sanitizer
// builds take one version: the loader's choice runs before their runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define TAV_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define TAV_AVX2_CLONES
#endif

// Marks a function compiled for processors with AVX2 alone (without FMA, as the clones), called
// only where has_avx2() holds: for work that takes another shape there than on other processors,
// such as eight lanes where the others take four. Not a version picked by the loader, so
// sanitizer builds keep it too.
#if defined(__x86_64__) && defined(__GNUC__)
#define TAV_AVX2_ONLY [[gnu::target("avx2")]]
inline bool has_avx2() {
    return __builtin_cpu_supports("avx2");
}
#else
#define TAV_AVX2_ONLY
inline bool has_avx2() {
    return false;
}
#endif
