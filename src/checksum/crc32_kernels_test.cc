// SPDX-License-Identifier: MIT
#include "checksum/crc32_kernels.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "checksum/crc32.h"
#include "checksum/crc32_bits.h"

namespace {

class Crc32Kernel : public testing::TestWithParam<crc32_kernel> {
 protected:
  void SetUp() override {
    if (!crc32_kernel_available(GetParam())) GTEST_SKIP() << "this CPU cannot run the kernel";
  }

  std::uint32_t fold(std::uint32_t crc, const unsigned char* data, std::size_t count) {
    return crc32_fold_with(GetParam(), crc, data, count);
  }

  std::mt19937 random{20261213};

  std::vector<unsigned char> random_bytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
  }
};

TEST_P(Crc32Kernel, AgreesWithThePlainLoopAtEveryLengthAndAlignment) {
  // Every length from 0 to 4,100 bytes past where the kernel folds a
  // block with all of its lanes, where every narrower tail has been
  // through.
  const std::size_t longest = crc32_kernel_whole_block(GetParam()) + 4100;
  constexpr std::size_t alignments = 64;
  const std::vector<unsigned char> bytes = random_bytes(longest + alignments);
  for (std::size_t offset = 0; offset < alignments; ++offset) {
    const std::uint32_t start = static_cast<std::uint32_t>(random());
    // The plain loop's register after each prefix, in one pass.
    std::uint32_t expected = start;
    for (std::size_t length = 0; length <= longest; ++length) {
      ASSERT_EQ(fold(start, bytes.data() + offset, length), expected)
          << "length " << length << " at offset " << offset;
      if (length < longest) expected = crc32_fold_byte(expected, bytes[offset + length]);
    }
  }
}

// Room for `size` bytes between two pages that cannot be read, so that a
// read past either end of the data faults.
class guarded_bytes {
 public:
  explicit guarded_bytes(std::size_t size) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    inner_ = (size + page_ - 1) / page_ * page_;
#ifdef _WIN32
    base_ = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, inner_ + 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
    DWORD old;
    VirtualProtect(base_ + page_, inner_, PAGE_READWRITE, &old);
#else
    base_ = static_cast<unsigned char*>(
        mmap(nullptr, inner_ + 2 * page_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_ + page_, inner_, PROT_READ | PROT_WRITE);
#endif
  }
  ~guarded_bytes() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, inner_ + 2 * page_);
#endif
  }
  guarded_bytes(const guarded_bytes&) = delete;
  guarded_bytes& operator=(const guarded_bytes&) = delete;

  // Where `size` bytes begin so that they start right after the guard in
  // front, or end right before the one behind.
  unsigned char* at_start() { return base_ + page_; }
  unsigned char* at_end(std::size_t size) { return base_ + page_ + inner_ - size; }

 private:
  std::size_t page_ = 0, inner_ = 0;
  unsigned char* base_ = nullptr;
};

TEST_P(Crc32Kernel, AgreesWithThePlainLoopOnLongInputsBetweenGuardPages) {
  // Around every size that changes how the widest kernels cut a block, the
  // listing's block, random sizes up to the largest a call takes, and one
  // longer, whose stretches are too long for the kept join constants.
  std::vector<std::size_t> sizes = {4095,  4096,  4097,  8191,  8192,  8193,  12288, 12295,
                                    20472, 20479, 20480, 20481, 24575, 32768, 65535, 262144};
  for (int i = 0; i < 40; ++i) sizes.push_back(4096 + random() % (65536 - 4096));
  guarded_bytes guarded(262144 + 64);
  for (std::size_t size : sizes) {
    for (unsigned char* data :
         {guarded.at_start(), guarded.at_end(size), guarded.at_start() + 1 + random() % 63}) {
      for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(random());
      const std::uint32_t start = static_cast<std::uint32_t>(random());
      ASSERT_EQ(fold(start, data, size), crc32_fold_bytes(start, data, size)) << "size " << size;
    }
  }
}

TEST_P(Crc32Kernel, BlocksSplitAnywhereGiveTheWholeMessagesRegister) {
  const std::vector<unsigned char> message = random_bytes(200000);
  const std::uint32_t whole = crc32_fold_bytes(0xFFFFFFFFu, message.data(), message.size());
  for (int trial = 0; trial < 20; ++trial) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t at = 0; at < message.size();) {
      const std::size_t count = std::min<std::size_t>(random() % 65536, message.size() - at);
      crc = fold(crc, message.data() + at, count);
      at += count;
    }
    EXPECT_EQ(crc, whole) << "trial " << trial;
  }
}

TEST_P(Crc32Kernel, KnownChecksumOfALongRunOfOneByte) {
  // 20,480 bytes of 0xFF, the listing's block: every lane sees the same data.
  const std::vector<unsigned char> ones(20480, 0xFF);
  EXPECT_EQ(~fold(0xFFFFFFFFu, ones.data(), ones.size()), 0xBB0186BEu);
}

std::string kernel_name(const testing::TestParamInfo<crc32_kernel>& info) {
  return crc32_kernel_name(info.param);
}

// The kernels the engine chooses, where the run names the ones to expect:
// under an emulated CPU of a known kind (src/platform/posix/tests.cmake).
// A wrong choice leaves every checksum right and the program many times
// slower, and a kernel no length reaches is dead code, so only this
// catches either: the kernels that fold some length of a block, the
// fastest first, must be the ones named.
TEST(EngineChoice, EveryKernelThisCpuMayChooseFoldsSomeLength) {
  const char* expected = std::getenv("ZEPLORN_EXPECTED_KERNELS");
  if (!expected) GTEST_SKIP() << "no kernels named for this CPU";
  // Each kernel chosen, with the fewest bytes it is chosen for: a block
  // exactly that long goes to it, not to a narrower one.
  std::vector<std::size_t> least(crc32_kernel_count());
  for (std::size_t length = 1; length <= 0xFFFF; ++length)
    for (std::size_t index = 0; index < least.size(); ++index)
      if (crc32_kernel_at(index) == crc32_kernel_for(length) && least[index] == 0)
        least[index] = length;
  std::string names;
  for (std::size_t index = least.size(); index-- > 0;)
    if (least[index] != 0)
      names += std::string(names.empty() ? "" : " ") + crc32_kernel_name(crc32_kernel_at(index)) +
               "@" + std::to_string(least[index]);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(crc32_kernel_for(0xFFFF), crc32_fastest_kernel());
}

// Every kernel this build holds but the plain loop, which is what the
// others are held to.
std::vector<crc32_kernel> fast_kernels() {
  std::vector<crc32_kernel> kernels;
  for (std::size_t index = 1; index < crc32_kernel_count(); ++index)
    kernels.push_back(crc32_kernel_at(index));
  return kernels;
}

// A build for a CPU with no fast kernel (32-bit ARM, s390x) holds none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Crc32Kernel);
INSTANTIATE_TEST_SUITE_P(EveryFastKernel, Crc32Kernel, testing::ValuesIn(fast_kernels()),
                         kernel_name);

}  // namespace
