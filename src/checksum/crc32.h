// SPDX-License-Identifier: MIT
// CRC-32 as used by zip, PNG and Ethernet (CRC-32/ISO-HDLC): reflected
// polynomial 0xEDB88320, register started at 0xFFFFFFFF by the caller and
// complemented by the caller after the last byte.
#pragma once

#include <cstdint>

// Folds `length` bytes at `data` into the register at `state` (0xFFFFFFFF
// when `state` is null) and returns the new register. The result is stored
// through a non-null `state`, except that a zero `length` writes nothing.
std::uint32_t crc32_update(std::uint32_t* state, const unsigned char* data, std::uint16_t length);

// Folds one byte into the register at `state` (never null), stores the
// result back and returns it. Neither program calls it: it is the unit's
// interface beside crc32_update, which only the tests use.
std::uint32_t crc32_update_byte(std::uint32_t* state, std::uint8_t byte);
