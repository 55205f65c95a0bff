/*
 * Checks how model data is recognised from its bytes alone. Small helpers build the shortest
 * plausible input for a format, and one table runs them through DetectModelContent, mostly in
 * pairs that lie just inside and just outside a limit. Inputs that match two formats pin down the
 * order of the tests. A second test goes deeper into IsObjectContainerData, which has to look
 * inside a compressed stream before it accepts it.
 */
#include "formats/importers/records/content.h"
#include "formats/importers/records/object_container.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using wq5test::Bytes;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes Utf16(const std::string& s, bool bigEndian) {
    // The byte order mark comes first. Each character is then widened with a zero byte, which is
    // correct for ASCII text and not beyond it.
    Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (char c : s) {
        if (bigEndian) out.push_back(0);
        out.push_back(static_cast<BYTE>(c));
        if (!bigEndian) out.push_back(0);
    }
    return out;
}

Bytes ThreeDs(uint32_t declaredLength, size_t size) {
    // At least 6 bytes are reserved so that the length field at offset 2 can be written even for a
    // 5-byte sample; the resize below then cuts the result to the size asked for.
    Bytes b(std::max<size_t>(size, 6), 0);
    b[0] = 0x4D;
    b[1] = 0x4D;
    wq5test::SetU32(b, 2, declaredLength);
    b.resize(size);
    return b;
}

Bytes Bramo(const char* version) {
    Bytes b(256, 0);
    // The version sits at offset 1 and takes exactly 8 characters; the terminating zero of the
    // string is not copied.
    std::memcpy(b.data() + 1, version, 8);
    return b;
}

Bytes MinimalBody() {
    wq5test::BodyLayout layout;
    return wq5test::WriteObjectBody(layout);
}

TEST(Content, EachFormatByItsBytesInTheFixedOrder) {
    Bytes qp3dWithCollada = Text("QP3D");
    // The padding takes the data past the 20 bytes a P3D needs, so both formats match and the
    // order decides.
    qp3dWithCollada.resize(40, ' ');
    const Bytes tag = Text("<COLLADA>");
    qp3dWithCollada.insert(qp3dWithCollada.end(), tag.begin(), tag.end());
    Bytes objectBlob(48, 0);
    wq5test::SetU32(objectBlob, 0, 0xA7B6C5D4);
    Bytes objectBlobNotZero = objectBlob;
    objectBlobNotZero[4] = 1;
    Bytes colladaLate(600, ' ');
    // The tag has 8 characters: from 505 it ends at 513, from 504 at 512. The pair shows that the
    // whole tag must lie within the first 512 bytes.
    std::memcpy(colladaLate.data() + 505, "<COLLADA", 8); // reaches past byte 512
    Bytes colladaEarly(600, ' ');
    std::memcpy(colladaEarly.data() + 504, "<COLLADA", 8); // ends at byte 512
    Bytes colladaAfterZero = Text("<?xml?>");
    // The search ends at a zero byte in plain text, so the tag behind it does not count although
    // it lies well within 512 bytes.
    colladaAfterZero.push_back(0);
    const Bytes more = Text("<COLLADA version='1.4'>");
    colladaAfterZero.insert(colladaAfterZero.end(), more.begin(), more.end());
    Bytes container = wq5test::WriteObjectContainer(MinimalBody(), false);
    Bytes containerVersion2 = container;
    // The body follows the container's 40-byte head, and in a stored container its bytes can be
    // changed in place. Offset 8 of the body is its version.
    containerVersion2[40 + 8] = 2;
    Bytes containerFlag2 = container;
    containerFlag2[12] = 2;

    const struct {
        const char* what;
        Bytes data;
        ModelContent expected;
    } cases[] = {
        {"P3D",
         [] {
             Bytes b = Text("QP3D");
             b.resize(20);
             return b;
         }(),
         ModelContent::P3D},
        {"P3D too short",
         [] {
             Bytes b = Text("QP3D");
             b.resize(19);
             return b;
         }(),
         ModelContent::Unknown},
        {"P3D wins over COLLADA", qp3dWithCollada, ModelContent::P3D},
        {"model blob",
         [] {
             Bytes b = Text("Q3DD");
             b.resize(20);
             return b;
         }(),
         ModelContent::ModelBlob},
        {"compact model blob",
         [] {
             Bytes b = Text("Q3dD");
             b.resize(20);
             return b;
         }(),
         ModelContent::ModelBlob},
        {"model blob too short", Text("Q3DD0123"), ModelContent::Unknown},
        {"SP3D", Text("SP3D"), ModelContent::SP3D},
        {"DirectX", Text("xof 0303txt 0032 <COLLADA"), ModelContent::DirectX},
        {"3DS", ThreeDs(100, 100), ModelContent::ThreeDS},
        {"3DS longer than the data", ThreeDs(101, 100), ModelContent::Unknown},
        {"3DS of 5 bytes", ThreeDs(5, 5), ModelContent::Unknown},
        {"stored object container", container, ModelContent::ObjectContainer},
        {"compressed object container", wq5test::WriteObjectContainer(MinimalBody(), true),
         ModelContent::ObjectContainer},
        {"container of a version 2 body", containerVersion2, ModelContent::Unknown},
        {"container with flag 2", containerFlag2, ModelContent::Unknown},
        {"Bramo JQO V1.0", Bramo("JQO V1.0"), ModelContent::Bramo},
        {"Bramo LMO V1.1", Bramo("LMO V1.1"), ModelContent::Bramo},
        {"Bramo of 255 bytes",
         [] {
             Bytes b = Bramo("JQO V1.1");
             b.pop_back();
             return b;
         }(),
         ModelContent::Unknown},
        {"Bramo with another version", Bramo("JQO V2.0"), ModelContent::Unknown},
        {"object blob", objectBlob, ModelContent::ObjectBlob},
        {"object blob without its zero word", objectBlobNotZero, ModelContent::Unknown},
        {"COLLADA", Text("<?xml version='1.0'?><COLLADA>"), ModelContent::Collada},
        {"COLLADA in UTF-16LE", Utf16("<?xml?><COLLADA xmlns='x'>", false), ModelContent::Collada},
        {"COLLADA in UTF-16BE", Utf16("<?xml?><COLLADA xmlns='x'>", true), ModelContent::Collada},
        {"COLLADA ending at byte 512", colladaEarly, ModelContent::Collada},
        {"COLLADA past byte 512", colladaLate, ModelContent::Unknown},
        {"COLLADA after a zero byte", colladaAfterZero, ModelContent::Unknown},
        {"short text", Text("<COLLADA"), ModelContent::Unknown},
        {"nothing", Bytes{}, ModelContent::Unknown},
    };
    // data() of an empty vector need not be null, so the empty case passes nullptr explicitly and
    // covers a null pointer with length 0.
    for (const auto& c : cases)
        EXPECT_EQ(
            DetectModelContent(c.data.empty() ? nullptr : c.data.data(), static_cast<DWORD>(c.data.size())),
            c.expected)
            << c.what;
}

TEST(Content, CompressedContainerMustHoldMoreThanTheBodyHead) {
    // A body of exactly 40 bytes ends the stream at the head: not taken for a container.
    Bytes body = MinimalBody();
    body.resize(40);
    // The body's own length field is brought in line with the cut, so that a mismatch there cannot
    // be the reason for the refusal.
    wq5test::SetU32(body, 4, 40);
    EXPECT_FALSE(IsObjectContainerData(wq5test::WriteObjectContainer(body, true).data(),
                                       static_cast<DWORD>(wq5test::WriteObjectContainer(body, true).size())));
    const Bytes stored = wq5test::WriteObjectContainer(body, false);
    // The same 40 bytes are accepted when stored, which shows that the stricter limit belongs to
    // the compressed form.
    EXPECT_TRUE(IsObjectContainerData(stored.data(), static_cast<DWORD>(stored.size())));
    // A damaged stream is no container either.
    Bytes damaged = wq5test::WriteObjectContainer(MinimalBody(), true);
    // These bytes lie just behind the 40-byte head, in the compressed stream. XOR with 0xFF
    // changes them whatever they were.
    damaged[41] ^= 0xFF;
    damaged[42] ^= 0xFF;
    EXPECT_FALSE(IsObjectContainerData(damaged.data(), static_cast<DWORD>(damaged.size())));
}

} // namespace
