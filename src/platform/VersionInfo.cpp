// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VersionInfo.h"

#include <QFile>

#include <cstring>

namespace {
// Each candidate is tested for this value and then for kStructVersion in the following word; both
// must match before a record is accepted.
constexpr std::uint32_t kSignature = 0xFEEF04BDu;
constexpr std::uint32_t kStructVersion = 0x00010000u;
// The record is thirteen 32-bit words (52 bytes); a candidate is only read where all 52 bytes lie
// inside the file, so the reads up to p + 12 never run past the end.
constexpr int kRecordSize = 13 * 4;

std::uint32_t readLittleEndian(const char* at)
{
    // Bytes are joined least significant first whatever the host's byte order; going through
    // unsigned char keeps a byte such as 0xFF from sign-extending into the upper bits.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}
} // namespace

std::optional<FileVersion> readFileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The record is 4-byte aligned; its structure version after the signature tells it from a
    // stray occurrence of the four signature bytes.
    for (qsizetype at = 0; at + kRecordSize <= bytes.size(); at += 4) {
        const char* p = bytes.constData() + at;
        if (readLittleEndian(p) != kSignature || readLittleEndian(p + 4) != kStructVersion)
            continue;
        const std::uint32_t ms = readLittleEndian(p + 8);
        const std::uint32_t ls = readLittleEndian(p + 12);
        // ms holds the first two parts and ls the last two, high half first: ms 0x00030002 with ls
        // 0x0000001C gives 3.2.0.28.
        return FileVersion{std::uint16_t(ms >> 16), std::uint16_t(ms & 0xFFFF), std::uint16_t(ls >> 16),
                           std::uint16_t(ls & 0xFFFF)};
    }
    // A file with no matching record, including any file shorter than 52 bytes, gives nothing.
    return std::nullopt;
}

QString fileVersionText(const FileVersion& version)
{
    return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

QString appVersion(const QString& executable)
{
    const auto version = readFileVersion(executable);
    return version ? fileVersionText(*version) : QString();
}
