// Single-byte code pages of RTF texts (\ansicpg, \mac, \pc, \pca, a font's \fcharset).
#pragma once

namespace fw::rtf {

// Windows 1252, 1250 and 1251, Mac Roman (10000), DOS 437 and 850.
bool IsKnownCodePage(int codePage);
// The character a byte stands for in that code page; an unknown code page reads as 1252.
// A byte the code page leaves undefined reads as U+FFFD.
char32_t DecodeByte(int codePage, unsigned char byte);

}  // namespace fw::rtf
