// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/MspackFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace updater {

// What libmspack's opaque mspack_file stands for here.
struct MspackFileSystem::OpenFile
{
    std::FILE* handle;
    std::string path;
    // Set for every mode but read, so a failed close is reported only for files opened to be
    // written.
    bool writing;
    // Lets the static callbacks, which receive only the mspack_file, find the object to record
    // failures in.
    MspackFileSystem* owner;
};

namespace {

template <typename File> File* as(mspack_file* file)
{
    // Each mspack_file libmspack passes back was made by openFile as an OpenFile, so the cast
    // recovers it.
    return reinterpret_cast<File*>(file);
}

} // namespace

// m_table{} zeroes every member first; then each callback is set, and owner lets openFile reach
// this object from the mspack_system pointer libmspack calls it with.
MspackFileSystem::MspackFileSystem() : m_table{}
{
    m_table.open = openFile;
    m_table.close = closeFile;
    m_table.read = readFile;
    m_table.write = writeFile;
    m_table.seek = seekFile;
    m_table.tell = tellFile;
    m_table.message = message;
    m_table.alloc = allocate;
    m_table.free = freeMemory;
    m_table.copy = copyMemory;
    m_table.null_ptr = nullptr;
    m_table.owner = this;
}

void MspackFileSystem::recordFailure(const char* action, const std::string& path, int errorNumber)
{
    // Only the first failure is kept; later calls leave m_failure as it is.
    if (m_failure.empty())
        m_failure = std::string("cannot ") + action + " " + path + ": " + std::strerror(errorNumber);
}

mspack_file* MspackFileSystem::openFile(mspack_system* self, const char* path, int mode)
{
    // modes[mode] relies on the open constants running consecutively from read to append in this
    // order; the check below keeps the index inside the array.
    const char* modes[] = {"rb", "wb", "r+b", "ab"};
    if (mode < MSPACK_SYS_OPEN_READ || mode > MSPACK_SYS_OPEN_APPEND)
        return nullptr;
    // The mspack_system libmspack calls with is m_table, whose Table type carries the owner.
    MspackFileSystem* owner = static_cast<Table*>(self)->owner;
    std::FILE* handle = std::fopen(path, modes[mode]);
    if (handle == nullptr) {
        owner->recordFailure("open", path, errno);
        return nullptr;
    }
    // Called from C: nothing may throw through it.
    try {
        return reinterpret_cast<mspack_file*>(
            new OpenFile{handle, path, mode != MSPACK_SYS_OPEN_READ, owner});
    } catch (const std::bad_alloc&) {
        // The handle is closed when its wrapper cannot be allocated, so no file stays open behind
        // a null result.
        std::fclose(handle);
        return nullptr;
    }
}

void MspackFileSystem::closeFile(mspack_file* mspackFile)
{
    OpenFile* file = as<OpenFile>(mspackFile);
    if (file == nullptr)
        return;
    // Buffered data reaches the disk here: a full disk may first show now.
    if (std::fclose(file->handle) != 0 && file->writing)
        file->owner->recordFailure("write", file->path, errno);
    delete file;
}

int MspackFileSystem::readFile(mspack_file* mspackFile, void* buffer, int bytes)
{
    OpenFile* file = as<OpenFile>(mspackFile);
    if (file == nullptr || bytes < 0)
        return -1;
    const std::size_t count = std::fread(buffer, 1, static_cast<std::size_t>(bytes), file->handle);
    // A short count without a stream error is end of file, which libmspack receives as the smaller
    // count, 0 at the very end.
    if (count < static_cast<std::size_t>(bytes) && std::ferror(file->handle)) {
        file->owner->recordFailure("read", file->path, errno);
        return -1;
    }
    return static_cast<int>(count);
}

int MspackFileSystem::writeFile(mspack_file* mspackFile, void* buffer, int bytes)
{
    OpenFile* file = as<OpenFile>(mspackFile);
    if (file == nullptr || bytes < 0)
        return -1;
    const std::size_t count = std::fwrite(buffer, 1, static_cast<std::size_t>(bytes), file->handle);
    // fwrite writes fewer bytes only on an error, such as a full disk, whose errno is kept before
    // -1 is returned.
    if (count < static_cast<std::size_t>(bytes)) {
        file->owner->recordFailure("write", file->path, errno);
        return -1;
    }
    return static_cast<int>(count);
}

int MspackFileSystem::seekFile(mspack_file* mspackFile, off_t offset, int mode)
{
    OpenFile* file = as<OpenFile>(mspackFile);
    int origin = SEEK_SET;
    if (mode == MSPACK_SYS_SEEK_CUR)
        origin = SEEK_CUR;
    else if (mode == MSPACK_SYS_SEEK_END)
        origin = SEEK_END;
    else if (mode != MSPACK_SYS_SEEK_START)
        return -1;
    // Returns 0 on success and -1 for an unknown mode, a null file or a failed seek.
    return file != nullptr && std::fseek(file->handle, static_cast<long>(offset), origin) == 0 ? 0 : -1;
}

off_t MspackFileSystem::tellFile(mspack_file* mspackFile)
{
    OpenFile* file = as<OpenFile>(mspackFile);
    return file != nullptr ? static_cast<off_t>(std::ftell(file->handle)) : -1;
}

// libmspack's warnings about odd but readable archives; the updater has no one to show them to.
void MspackFileSystem::message(mspack_file*, const char*, ...) {}

void* MspackFileSystem::allocate(mspack_system*, std::size_t bytes)
{
    return std::malloc(bytes);
}

void MspackFileSystem::freeMemory(void* pointer)
{
    std::free(pointer);
}

void MspackFileSystem::copyMemory(void* source, void* destination, std::size_t bytes)
{
    // libmspack passes the source first, so the arguments are swapped for memmove, which also
    // allows overlapping ranges.
    std::memmove(destination, source, bytes);
}

} // namespace updater
