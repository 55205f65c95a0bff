// The control's reader of "wq5!" containers as blocks arrive: the first byte picks the block
// size; the same bytes fed whole and in blocks must report the same things in the same order,
// and everything reported lies in the body.
#include "player/control/container_reader.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct Log final : player::ContainerEvents {
    const std::vector<BYTE>* body = nullptr;
    std::vector<std::string> seen;
    void Check(std::span<const BYTE> s) {
        if (!s.empty() && (s.data() < body->data() || s.data() + s.size() > body->data() + body->size()))
            abort();
    }
    bool PreviewPicture(std::span<const BYTE> p, bool second) override {
        Check(p);
        seen.push_back("p" + std::to_string(p.size()) + (second ? "s" : ""));
        return false;
    }
    void ObjectData(std::span<const BYTE> b, size_t end, bool complete) override {
        Check(b);
        if (complete) seen.push_back("o" + std::to_string(end));
    }
    void ExternalTexture(uint16_t i, const std::string& n, uint32_t o,
                         const std::vector<uint16_t>& s) override {
        seen.push_back("x" + std::to_string(i) + n + std::to_string(o) + "+" + std::to_string(s.size()));
    }
    void EmbeddedTexture(uint16_t i, const std::string& n, std::span<const BYTE> image,
                         const std::vector<uint16_t>& s) override {
        Check(image);
        seen.push_back("e" + std::to_string(i) + n + std::to_string(image.size()) + "+" +
                       std::to_string(s.size()));
    }
    void EmbeddedPicture(std::span<const BYTE> p) override {
        Check(p);
        seen.push_back("b" + std::to_string(p.size()));
    }
    void Record(uint32_t type, std::span<const BYTE> p) override {
        Check(p);
        seen.push_back("r" + std::to_string(type) + "/" + std::to_string(p.size()));
    }
    void End() override { seen.push_back("end"); }
};

std::pair<player::ContainerReader::Result, std::vector<std::string>> Run(const uint8_t* data, size_t size,
                                                                         size_t block) {
    Log log;
    player::ContainerReader reader(log);
    log.body = &reader.Body();
    player::ContainerReader::Result r = player::ContainerReader::Result::More;
    for (size_t at = 0; at < size && r == player::ContainerReader::Result::More; at += block)
        r = reader.Feed({data + at, std::min(block, size - at)});
    if (reader.Unpacked() > reader.Body().size()) abort();
    return {r, log.seen};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 18) return 0;
    const size_t block = size_t{data[0]} + 1;
    const auto whole = Run(data + 1, size - 1, size);
    const auto split = Run(data + 1, size - 1, block);
    // A damaged container may be found out at a different report; what came before agrees.
    if (whole.first != player::ContainerReader::Result::Damaged &&
        split.first != player::ContainerReader::Result::Damaged && whole != split)
        abort();
    return 0;
}
