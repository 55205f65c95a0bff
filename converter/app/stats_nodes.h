// The nodes of the object statistics tree: every node has a name, a tip and a value; a group's
// value is the sum of the byte sizes below it. The builders turn a scan of an object file into the
// tree the statistics dialog shows.
#pragma once

#include "formats/p3d/p3d_statistics.h"
#include "framework/hierarchy/hierarchy.h"

#include <cstdint>
#include <string>
#include <vector>

// Node data with a fixed list of children that it hands to the hierarchy when asked.
template <class T> class CFixedHierNode : public hierarchy::CHierNodeMemoryImpl {
public:
    // text: the name, then after a line feed the tip.
    explicit CFixedHierNode(const char* text) : CHierNodeMemoryImpl(text, text, false), tip_(TipOf(text)) {}

    // The tip: the second line of the text, empty when there is none.
    const std::string& Tip() const { return tip_; }

    void AddChild(T* child) { children_.emplace_back(child); }
    const std::vector<hierarchy::CRef<T>>& Children() const { return children_; }

    bool LoadChildren(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeConstructorInterface*) override {
        for (const hierarchy::CRef<T>& child : children_)
            node->AddChildNode(child.Get());
        return true;
    }
    bool LoadObjects(hierarchy::CHierNodeBase*, hierarchy::NodeList&) override { return true; }
    bool MayHaveChildren() override { return !children_.empty(); }
    bool IsFolder() override { return true; }

private:
    static std::string TipOf(const char* text) {
        const std::string all = text ? text : "";
        const size_t feed = all.find('\n');
        if (feed == std::string::npos) return {};
        return all.substr(feed + 1, all.find('\n', feed + 1) - feed - 1);
    }
    std::vector<hierarchy::CRef<T>> children_;
    std::string tip_;
};

// The root of a fixed tree for a hierarchy.
class CFixedHierNodeConstr : public hierarchy::CHierNodeConstrImpl {
public:
    explicit CFixedHierNodeConstr(hierarchy::CHierNodeInterface* root) : root_(root) {}
    hierarchy::CHierNodeInterface* CreateRootData() override { return root_.Get(); }
    bool SearchByName(hierarchy::CHierarchy*, SearchRequest&) override { return false; }
    bool SearchByKeyword(hierarchy::CHierarchy*, SearchRequest&) override { return false; }

private:
    hierarchy::CRef<hierarchy::CHierNodeInterface> root_;
};

class Cwq5StatsHierNode : public CFixedHierNode<Cwq5StatsHierNode> {
public:
    using CFixedHierNode::CFixedHierNode;
    // The node's bytes as a group above it adds them (summing) or as its own row shows them.
    virtual uint32_t Sum(bool summing) { return 0; }
    // The value column; empty shows the node's description, which these nodes leave empty.
    virtual std::string ValueText() { return {}; }
};

class Cwq5StatsHierNodeHier : public Cwq5StatsHierNode {
public:
    Cwq5StatsHierNodeHier(const char* text, bool countsInSums)
        : Cwq5StatsHierNode(text), countsInSums_(countsInSums) {}
    uint32_t Sum(bool summing) override;
    std::string ValueText() override;
    bool CountsInSums() const { return countsInSums_; }

private:
    bool countsInSums_;
};

class Cwq5StatsHierNodeRoot : public Cwq5StatsHierNodeHier {
public:
    explicit Cwq5StatsHierNodeRoot(const char* text) : Cwq5StatsHierNodeHier(text, true) {}
};

template <class T> struct Cwq5StatsParam {
    uint32_t format; // 0 shown only, 1 shown and summed
    T value;
};

class Cwq5StatsHierNodeParam : public Cwq5StatsHierNode {
public:
    Cwq5StatsHierNodeParam(const char* text, uint32_t value, uint32_t format)
        : Cwq5StatsHierNode(text), param_{format, value} {}
    uint32_t Sum(bool summing) override;
    std::string ValueText() override;
    const Cwq5StatsParam<unsigned long>& Param() const { return param_; }

private:
    Cwq5StatsParam<unsigned long> param_;
};

class Cwq5StatsHierNodeString : public Cwq5StatsHierNode {
public:
    Cwq5StatsHierNodeString(const char* text, std::string value)
        : Cwq5StatsHierNode(text), value_(std::move(value)) {}
    std::string ValueText() override { return value_; }

private:
    std::string value_;
};

namespace convapp {
// A size triple of the scan: a presence word and two sizes in bits.
struct StatsSizeTriple {
    uint32_t presence;
    uint32_t first;
    uint32_t second;
};

// The name texts of the builders are string resources (a name, then the tip after a line feed).
std::string StatsText(UINT stringId);

Cwq5StatsHierNode* AddHierNode(Cwq5StatsHierNode* parent, const std::string& name, bool countsInSums);
Cwq5StatsHierNode* AddStringNode(Cwq5StatsHierNode* parent, const std::string& name, const std::string& text);
Cwq5StatsHierNode* AddParamNode(Cwq5StatsHierNode* parent, const std::string& name, uint32_t value,
                                uint32_t format);
Cwq5StatsHierNode* AddBitsParamNode(Cwq5StatsHierNode* parent, const std::string& name, uint32_t bits,
                                    uint32_t format);
// The second size with two children: the first size and the percentage of the second in it.
// A first size of 0 has no percentage: that child shows "-".
Cwq5StatsHierNode* AddSizeNode(Cwq5StatsHierNode* parent, const std::string& name,
                               const StatsSizeTriple& triple, uint32_t format);
// Nothing when the bit count and the presence word are both 0.
Cwq5StatsHierNode* AddSizeGroup(Cwq5StatsHierNode* parent, const std::string& name,
                                const StatsSizeTriple& triple, uint32_t bits, bool countsInSums);

// The whole tree of a scan; the root is named after the file (without folder and extension), or
// "Objektstatistik" for an empty path. The caller holds the reference it gets.
hierarchy::CRef<Cwq5StatsHierNode> BuildStatisticsTree(const P3DStatistics& statistics,
                                                       const std::string& path);
} // namespace convapp
