# SPDX-License-Identifier: MIT
# The tests that are no port's, for every build whose tests run one by one
# (not under Wine, whose every start costs seconds): the listing's rules on
# a fake system, and which kernels the engine chooses on the CPUs the
# build is for.
include(GoogleTest)
include(tests/fake/tests.cmake)

# The engine on CPUs this machine is not, emulated by qemu-user: the
# kernels chosen must be those for that CPU, named by `kernels` (the
# fastest first, blank-separated), and the tests `filter` names must pass
# there. Each further argument is the emulator's command.
function(add_engine_choice_test cpu kernels filter)
  add_test(NAME engine_on_${cpu}
    COMMAND ${CMAKE_COMMAND} -E env "ZEPLORN_EXPECTED_KERNELS=${kernels}"
            ${ARGN} -cpu ${cpu} $<TARGET_FILE:zeplorn_unit_tests> --gtest_filter=${filter})
  set_tests_properties(engine_on_${cpu} PROPERTIES TIMEOUT 600)
endfunction()
# Haswell has AVX2 and BMI2 but no AVX-512, the desktops and laptops most
# users have: every kernel it runs is tested there too. Nehalem has SSE
# alone.
find_program(ZEPLORN_QEMU_X86_64 qemu-x86_64)
if(ZEPLORN_QEMU_X86_64 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"
   AND NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_engine_choice_test(Haswell "bitsliced_avx2@64 plain@1" "EngineChoice.*:*Crc32*" ${ZEPLORN_QEMU_X86_64})
  add_engine_choice_test(Nehalem "sse2@64 plain@1" "EngineChoice.*:*Crc32*" ${ZEPLORN_QEMU_X86_64})
endif()
# This machine's own CPU, as the system lists its features.
if(NOT CMAKE_CROSSCOMPILING AND EXISTS /proc/cpuinfo)
  add_test(NAME engine_on_this_cpu
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/engine_on_this_cpu.sh
            $<TARGET_FILE:zeplorn_unit_tests>)
endif()
# 64-bit ARM, under the cross build's emulator: a Cortex-A72 has no SHA3,
# qemu's `max` CPU has it (EOR3), and a Cortex-A53 issues in order, the
# only one of them that runs the interleaved kernel, which is tested there.
if(CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  add_engine_choice_test(cortex-a72 "neon_bitsliced@512 neon@64 plain@1" "EngineChoice.*" ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_engine_choice_test(max "neon_bitsliced_eor3@64 plain@1" "EngineChoice.*" ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_engine_choice_test(cortex-a53 "neon_interleaved@224 plain@1" "EngineChoice.*:*Crc32*" ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

# The other CPUs a Linux cross build is for have one kernel: the carry kernel on
# 32-bit x86, the plain loop elsewhere (32-bit ARM, s390x).
if(CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(only_kernel carry@1)
  else()
    set(only_kernel plain@1)
  endif()
  add_test(NAME engine_on_${CMAKE_SYSTEM_PROCESSOR}
    COMMAND ${CMAKE_COMMAND} -E env ZEPLORN_EXPECTED_KERNELS=${only_kernel}
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zeplorn_unit_tests>
            --gtest_filter=EngineChoice.*)
endif()
