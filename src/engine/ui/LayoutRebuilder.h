#pragma once
// Runs the layout groups and content size fitters. A layout tree is a topmost controller (a
// group or fitter whose object is not arranged by a parent group) with everything its groups
// arrange. Each frame, in Phase::Layout (after the end of frame, before drawing), every tree
// whose inputs changed is laid out again: widths first, then heights, so that a text label's
// preferred height is measured at the width it gets. Changes are noticed by a hash over what
// the layout reads (rectangles, active flags, components, texts and layout fields of the
// arranged children), so an unchanged tree costs one walk over its children and no text layout;
// a label's text is hashed again only when it changed (Text::TextHash).
//
// Code that needs sizes at once (after adding a child to the story column, before scrolling to
// its end) calls ForceRebuild.

#include "engine/scene/Engine.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kap {

enum class LayoutAxis { Horizontal = 0, Vertical = 1 };

class LayoutRebuilder : public EngineExtension, public FrameSystem {
public:
    explicit LayoutRebuilder(Engine& engine);
    ~LayoutRebuilder() override;

    void Step(Engine& engine, Phase phase) override;

    // Lays out at once the tree the object belongs to; when it belongs to none, every tree inside
    // the object's subtree.
    static void ForceRebuild(Object& object);
    // Asks for the object's tree to be laid out in this frame's layout phase.
    static void MarkLayoutForRebuild(Object& object);

    // The sizes an object asks for when a group arranges it: a LayoutElement's values where set
    // (0 or more), else its layout group's totals or its text label's preferred size, else (for
    // the preferred size) its current size. Computed afresh.
    static float MinSize(Object& object, LayoutAxis axis);
    static float PreferredSize(Object& object, LayoutAxis axis);
    static float FlexibleSize(Object& object, LayoutAxis axis);

    // Groups and fitters register while enabled.
    void Register(Behaviour& controller);
    void Unregister(Behaviour& controller);

    // Layout trees laid out so far, by the frame system and by ForceRebuild.
    std::uint64_t Rebuilds() const { return rebuilds_; }

private:
    struct Entry {
        Ref<Object> root;
        std::size_t signature = 0;
        std::uint64_t seen = 0;
        bool dirty = false;
    };
    void RebuildAndRemember(Object& root);

    Engine& engine_;
    std::vector<Ref<Behaviour>> controllers_;
    std::unordered_map<const Object*, Entry> entries_;
    std::vector<Object*> roots_;  // scratch, kept to avoid allocating each frame
    std::uint64_t step_ = 0;
    std::uint64_t rebuilds_ = 0;
};

} // namespace kap
