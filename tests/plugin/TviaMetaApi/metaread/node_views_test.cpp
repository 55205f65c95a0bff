// Node views: members found or created by key, ownership of nodes through copies and assignment,
// the rest of the child operations, and views without node or without store.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <functional>

namespace {

using wq5test::MetaStoreTest;
using NodeViews = MetaStoreTest;

// The tests build small trees from text, change them through metaObjectC views and compare the
// text of the whole subtree, so a child added or lost by mistake shows as well as a wrong result.
// The number after the node in a view's constructor decides ownership: 1 hands the node to the
// view, 0 leaves it with another owner. Nodes got from find, get and child calls stay part of
// their tree, so the view that owns the tree has to outlive their use. Calls that find nothing
// answer null or 0.
TEST_F(NodeViews, GetChildFindsOrCreatesExactlyOneMemberByExactKey) {
    metaObjectC doc(Parse("DOC{A{1} \"NAME\" 7 B}"), 1);
    const std::string before = Text(doc.getNode());

    // Value nodes never match a key, even when their text equals it; case matters.
    EXPECT_EQ(doc.findChild("NAME"), nullptr);
    EXPECT_EQ(doc.findChild("a"), nullptr);
    EXPECT_EQ(doc.hasChild("NAME"), 0);
    EXPECT_EQ(Text(doc.getNode()), before); // finds create nothing

    // The only call here that may change the tree: no name node NAME exists yet, so one is
    // appended after B, and the quoted "NAME" stays as it is.
    metaTreePtrT name = doc.getChild("NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Text(doc.getNode()), "DOC{A{1} \"NAME\" 7 B NAME}");
    EXPECT_EQ(doc.getChild("NAME"), name);
    EXPECT_EQ(doc.getChild(mzComStringC("NAME")), name);
    // Four parsed children plus the one created; the two repeated getChild calls found it again
    // instead of adding another.
    EXPECT_EQ(doc.getChildCount(), 5);
    EXPECT_EQ(doc.findChild("name"), nullptr);
    EXPECT_EQ(doc.getChild("A"), Child(doc.getNode(), 0));
}

TEST_F(NodeViews, ChildOperationsByKeyAndNumber) {
    metaObjectC doc(Parse("DOC{X{1} Y X{2} X{3} Z}"), 1);
    // A key number counts from 0 among the children of that key only: X{1} is 0, X{2} is 1 and
    // X{3} is 2, so 3 is past the end. A plain number counts all children, which makes Y number 1.
    EXPECT_EQ(Text(doc.findChildByKeyNumber(1, "X")), "X{2}");
    EXPECT_EQ(doc.findChildByKeyNumber(3, "X"), nullptr);
    EXPECT_EQ(Text(doc.findChildByNumber(1)), "Y");
    EXPECT_EQ(doc.findChildByNumber(5), nullptr);
    EXPECT_EQ(doc.countChildren("X"), 3);

    EXPECT_EQ(doc.removeChild("X"), 1); // only the first of them
    EXPECT_EQ(Text(doc.getNode()), "DOC{Y X{2} X{3} Z}");
    // Numbers refer to the list as it is now. With X{1} gone, X{3} is number 1 of key X, and after
    // its removal child 0 is Y.
    EXPECT_EQ(doc.removeChildByKeyNumber(1, "X"), 1);
    EXPECT_EQ(doc.removeChildByNumber(0), 1);
    EXPECT_EQ(Text(doc.getNode()), "DOC{X{2} Z}");
    EXPECT_EQ(doc.removeChild("Q"), 0);
    EXPECT_EQ(doc.removeChildByNumber(9), 0);
}

TEST_F(NodeViews, MoveChildAndChildContent) {
    struct Case {
        // The target is numbered before the move and names the child in front of which the moved
        // one lands: 0 to 2 puts A before C, giving B A C D. -1 means the end. A number outside
        // the list on either side gives null and leaves the order alone.
        int from, to;
        const char* result;
        bool moved;
    } cases[] = {
        {0, -1, "L{B C D A}", true}, {0, 2, "L{B A C D}", true},  {3, 0, "L{D A B C}", true},
        {1, 1, "L{A B C D}", true},  {4, 0, "L{A B C D}", false}, {0, 9, "L{A B C D}", false},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, because the positions are meant for the order A B C D.
        metaObjectC list(Parse("L{A B C D}"), 1);
        EXPECT_EQ(list.moveChild(c.from, c.to) != nullptr, c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(Text(list.getNode()), c.result) << c.from << "->" << c.to;
    }

    metaObjectC doc(Parse("DOC{K{1} K{2}}"), 1);
    metaObjectC content(Parse("V{9}"), 1);
    // The same content is inserted twice while its view goes on owning it, so the calls have to
    // insert copies.
    doc.setChildContent("K", content.getNode(), 1);
    doc.setChildContentByKeyNumber(3, "K", content.getNode(), 1); // absent: one new K
    // A number brings no key from which a member could be made, so an absent one gives null and
    // adds nothing, unlike the absent key number before it.
    EXPECT_EQ(doc.setChildContentByNumber(7, content.getNode(), 1), nullptr);
    // Without content the member is still created, and the member itself is returned, not its
    // content.
    metaTreePtrT created = doc.setChildContent("NEW", nullptr, 0);
    EXPECT_EQ(created, doc.findChild("NEW"));
    EXPECT_EQ(Text(doc.getNode()), "DOC{K{V{9}} K{2} K{V{9}} NEW}");
}

TEST_F(NodeViews, OwnedViewsCopyAndSharingViewsShare) {
    metaObjectC owner(Parse("DOC{A{1}}"), 1);
    metaObjectC copy(owner);
    // An owning view has to duplicate the node when copied; two owners of one node would both
    // release it.
    EXPECT_NE(copy.getNode(), owner.getNode());
    EXPECT_EQ(copy.isOwned(), 1);
    // The temporary view does not own A, so its end leaves the renamed node in the copied tree.
    metaObjectC(copy.getChild("A"), 0).rename("CHANGED");
    EXPECT_EQ(Text(owner.getNode()), "DOC{A{1}}");
    EXPECT_EQ(copy.equals(owner, 1), 0);

    // From here on the views only borrow the node of owner, which is declared before them and so
    // destroyed after them.
    metaObjectC sharing(owner.getNode(), 0);
    metaObjectC second(sharing);
    EXPECT_EQ(second.getNode(), owner.getNode());
    EXPECT_EQ(second.isOwned(), 0);
    EXPECT_EQ(second.equals(owner, 1), 1);

    // Assignment releases an owned node first; an empty source leaves the view empty.
    metaObjectC target(Parse("OLD"), 1);
    target = sharing;
    EXPECT_EQ(target.getNode(), owner.getNode());
    metaObjectC empty;
    copy = empty;
    EXPECT_EQ(copy.getNode(), nullptr);
    EXPECT_EQ(copy.isOwned(), 0);
    // Self-assignment, here of a view that has just become empty.
    copy = copy;

    // The owned argument of the copying constructor overrides what the assignment gave.
    metaObjectC made(metaObjectC(Parse("X"), 1), 0);
    // The node must have outlived the temporary view, which owned its own X and released it.
    ASSERT_NE(made.getNode(), nullptr);
    EXPECT_EQ(made.isOwned(), 0);
    // Takes ownership back, since otherwise no view would release this X.
    made.setOwned(1);
}

TEST_F(NodeViews, OwnershipFollowsSetNodeUnlinkAndReset) {
    metaObjectC doc(Parse("DOC{A{1} B{2}}"), 1);
    metaObjectC a(doc.findChild("A"), 0);
    EXPECT_EQ(a.unlink(1), 1); // the view now owns the detached node
    EXPECT_EQ(Text(doc.getNode()), "DOC{B{2}}");
    EXPECT_EQ(a.getParent(), nullptr);

    metaObjectC holder;
    holder.setNode(Parse("T"), 1);
    // The holder already has T, so both calls below must do nothing, and this node stays with its
    // own view.
    metaObjectC other(Parse("IGNORED"), 1);
    holder.setNodeIfEmpty(other.getNode(), 0);
    holder.adoptIfEmpty(other, 0);
    EXPECT_EQ(Text(holder.getNode()), "T");
    holder.reset();
    EXPECT_EQ(holder.getNode(), nullptr);

    metaObjectC forgetting(Parse("F"), 1);
    // Saved first, because forgetNode drops the pointer without releasing the node; the test then
    // has to release it itself.
    metaTreePtrT node = forgetting.getNode();
    forgetting.forgetNode();
    EXPECT_EQ(forgetting.getNode(), nullptr);
    api->releaseNode(node);
}

TEST_F(NodeViews, AncestorsAndNames) {
    metaObjectC root(Parse("ROOT{MID{LEAF{X}} OTHER}"), 1);
    metaTreePtrT mid = root.findChild("MID");
    metaObjectC leaf(metaObjectC(mid, 0).findChild("LEAF"), 0);
    EXPECT_EQ(leaf.findAncestor(""), mid);
    // The search begins at the parent and goes outward: from LEAF over MID to ROOT.
    EXPECT_EQ(leaf.findAncestor("ROOT"), root.getNode());
    EXPECT_EQ(leaf.findAncestor("LEAF"), nullptr); // never the view's own node
    EXPECT_EQ(leaf.getRoot(), root.getNode());
    EXPECT_EQ(leaf.getOutermostAncestor("MID"), mid);
    // A node without a parent has no root above it: the answer is null, not the node itself.
    EXPECT_EQ(root.getRoot(), nullptr);
    EXPECT_EQ(leaf.isNamed("LEAF"), 1);
    EXPECT_EQ(leaf.isNamed("leaf"), 0);
    EXPECT_EQ(leaf.getName(), mzComStringC("LEAF"));
    EXPECT_EQ(metaObjectC(metaObjectC(leaf.getNode(), 0).findChildByNumber(0), 0).isNameToken(), 1);

    // A quoted token is a value node, so it has no name even though its text reads LEAF.
    metaObjectC value(Parse("\"LEAF\""), 1);
    EXPECT_EQ(value.isNamed("LEAF"), 0);
    EXPECT_EQ(value.getName(), mzComStringC(""));
    EXPECT_EQ(value.rename("X"), 1); // the store refuses; the view reports that it had a node
    EXPECT_EQ(Text(value.getNode()), "\"LEAF\"");
}

TEST_F(NodeViews, AddAppendCopyAndCopyFrom) {
    metaObjectC doc(Parse("DOC"), 1);
    metaObjectC part(Parse("P{Q} R"), 1); // a chain of two
    // Both calls take the whole chain, P{Q} and its sibling R, and leave the chain in part intact
    // for the next use.
    doc.addChild("C", part.getNode(), 1);
    doc.appendNode(part.getNode(), 1);
    EXPECT_EQ(doc.appendNode(nullptr, 1), nullptr);
    EXPECT_EQ(Text(doc.getNode()), "DOC{C{P{Q} R} P{Q} R}");

    // copyNode hands its result to the caller, hence the owning view around it.
    metaObjectC single(doc.copyNode(1), 1);
    EXPECT_EQ(single.equals(doc, 1), 1);

    // copyFrom leaves exactly the other's children (copies) and, without keepValue, its value.
    metaObjectC target(Parse("T{OLD{1}}"), 1);
    metaObjectC source(Parse("S{N{2} M}"), 1);
    target.copyFrom(source.getNode(), 0);
    EXPECT_EQ(Text(target.getNode()), "S{N{2} M}");
    metaObjectC other(Parse("U{Z}"), 1);
    // With keepValue the name S stays and only the children are replaced by Z; the call before it
    // also took over the name, turning T into S.
    target.copyFrom(other.getNode(), 1);
    EXPECT_EQ(Text(target.getNode()), "S{Z}");
    // From its own child: the child is copied before the old children go.
    target.copyFrom(target.findChild("Z"), 0);
    EXPECT_EQ(Text(target.getNode()), "Z");
}

TEST_F(NodeViews, ViewsWithoutNodeAnswerDefaultsAndTouchNothing) {
    metaObjectC empty;
    // An empty view has no text to compare, so the store's change stamp has to show that none of
    // these calls altered the store.
    const uint32_t stamp = Stamp();
    EXPECT_EQ(empty.getChild("NAME"), nullptr);
    EXPECT_EQ(empty.findChild("NAME"), nullptr);
    EXPECT_EQ(empty.removeChild("NAME"), 0);
    EXPECT_EQ(empty.getChildCount(), 0);
    EXPECT_EQ(empty.addChild("A", nullptr, 0), nullptr);
    EXPECT_EQ(empty.copyNode(1), nullptr);
    EXPECT_EQ(empty.rename("A"), 0);
    EXPECT_EQ(empty.unlink(1), 0);
    EXPECT_EQ(empty.findAncestor(""), nullptr);
    EXPECT_EQ(empty.moveChild(0, 1), nullptr);
    EXPECT_EQ(empty.isNamed("A"), 0);
    EXPECT_EQ(empty.getName(), mzComStringC(""));
    EXPECT_EQ(empty.toText(), mzComStringC(""));
    // The enumeration is invalid from the start, so a loop must ask isValid before it uses the
    // current node.
    EXPECT_EQ(empty.enumChildren().isValid(), 0);
    EXPECT_EQ(Stamp(), stamp);
}

TEST_F(NodeViews, TextConstructorsAndCreateNamed) {
    metaObjectC parsed("DOC{NAME{\"caf\xc3\xa9\"}}", 0, 1);
    ASSERT_NE(parsed.getNode(), nullptr);
    EXPECT_EQ(parsed.isOwned(), 0);
    metaObjectC owner;
    // The parsed node had no owning view until this one takes it over.
    owner.setNode(parsed.getNode(), 1);
    EXPECT_EQ(owner.toText(1, 0), mzComStringC::fromUtf8("DOC{NAME{\"caf\xc3\xa9\"}}"));

    // The missing brace does not throw; the view is left without a node, which callers have to
    // check.
    metaObjectC unreadable("DOC{", 1, 1);
    EXPECT_EQ(unreadable.getNode(), nullptr);
    // UTF-16 text, here a string value in the store itself.
    const metaObjectC holder("FACD{\"DOC{X{1.0}}\"}", 1, 0);
    const char16_t* text = nullptr;
    int32_t length = 0;
    metaTreePtrT value = nullptr;
    getMetaTreeApi()->firstChild(holder.getNode(), &value);
    // An ASSERT, because text would still be null after a failure and the view below is built from
    // it.
    ASSERT_EQ(getMetaTreeApi()->nodeString(value, &text, &length), metaOk);
    metaObjectC fromStore(std::u16string_view(text, static_cast<size_t>(length)), 1, 1);
    EXPECT_EQ(Text(fromStore.getNode()), "DOC{X{1.0}}");
    EXPECT_EQ(metaObjectC(std::u16string_view(u"DOC{"), 1, 1).getNode(), nullptr);

    metaObjectC made = metaObjectC::createNamed("NEW", 1);
    EXPECT_EQ(Text(made.getNode()), "NEW");
    EXPECT_EQ(made.isOwned(), 1);
}

} // namespace
