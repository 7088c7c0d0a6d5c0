#include "support/SaveImageWriter.h"

#include <algorithm>

SaveImageWriter::SaveImageWriter(std::uint32_t header, bool withHeader) {
    if (!withHeader) return;
    m_bytes.assign(32, 0);
    for (int i = 0; i < 4; ++i) m_bytes[std::size_t(i)] = std::uint8_t(header >> (24 - 8 * i));
}

SaveImageWriter& SaveImageWriter::begin(const std::string& key, std::optional<std::uint32_t> forgedSize) {
    m_open.emplace_back(m_bytes.size(), forgedSize);
    m_bytes.resize(m_bytes.size() + 4, 0);
    m_bytes.insert(m_bytes.end(), key.begin(), key.end());
    m_bytes.push_back(0);
    return *this;
}

SaveImageWriter& SaveImageWriter::end() {
    const auto [start, forged] = m_open.back();
    m_open.pop_back();
    const std::uint32_t size = forged ? *forged : std::uint32_t(m_bytes.size() - start);
    for (int i = 0; i < 4; ++i) m_bytes[start + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    return *this;
}

SaveImageWriter& SaveImageWriter::data(const void* bytes, std::uint32_t size, std::uint32_t elementSize) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    const std::size_t at = m_bytes.size();
    m_bytes.insert(m_bytes.end(), p, p + size);
    std::uint32_t unit = std::min(elementSize ? elementSize : 1u, size);
    for (std::size_t i = 0; unit > 1 && i + unit <= size; i += unit)
        std::reverse(m_bytes.begin() + std::ptrdiff_t(at + i), m_bytes.begin() + std::ptrdiff_t(at + i + unit));
    return *this;
}

SaveImageWriter& SaveImageWriter::raw(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

SaveImageWriter& SaveImageWriter::dataV(const void* bytes, std::uint32_t size, std::uint32_t elementSize,
                                        std::optional<std::uint32_t> forgedStored) {
    const std::uint32_t stored = forgedStored ? *forgedStored : size;
    data(&stored, 4, 4);
    return data(bytes, size, elementSize);
}

SaveImageWriter& SaveImageWriter::plain(const std::string& key, const void* bytes, std::uint32_t size,
                                        std::uint32_t elementSize) {
    return begin(key).data(bytes, size, elementSize).end();
}

SaveImageWriter& SaveImageWriter::sized(const std::string& key, const void* bytes, std::uint32_t size,
                                        std::uint32_t elementSize, std::optional<std::uint32_t> forgedStored) {
    return begin(key).dataV(bytes, size, elementSize, forgedStored).end();
}
