#include "plugin/cadlink/placementGuards.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/geomcore/cdlklib/ugtools.h"

#include <exception>
#include <utility>

namespace PlacementStrategies {

namespace {

constexpr char kCreateConstraints[] = "Create Constraints";

// A guard that ends during unwinding must not throw; NX traced what it refused.
template <class Step> void Quietly(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

constraintBracketC::constraintBracketC(NXOpen::Part* workPart, bool runMark) {
    if (!workPart) return;
    NXOpen::Session* session = NXOpen::Session::GetSession();
    // Asked before the mark is set: a part NX refuses leaves no mark behind.
    NXOpen::Positioning::ComponentPositioner* positioner = workPart->ComponentAssembly()->Positioner();
    if (runMark) m_mark = session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, kCreateConstraints);
    try {
        positioner->ClearNetwork();
        positioner->BeginAssemblyConstraints();
        m_positioner = positioner;
        m_network = positioner->EstablishNetwork();
        m_network->SetMoveObjectsState(true);
    } catch (...) {
        // Half opened: end what was begun and leave no mark behind.
        if (m_positioner) Quietly([&] { m_positioner->EndAssemblyConstraints(); });
        m_positioner = nullptr;
        m_network = nullptr;
        if (m_mark) Quietly([&] { session->DeleteUndoMark(m_mark, kCreateConstraints); });
        m_mark = 0;
        throw;
    }
}

constraintBracketC::~constraintBracketC() {
    Quietly([&] { close(); });
}

void constraintBracketC::close() {
    if (!m_positioner) return;
    NXOpen::Positioning::ComponentPositioner* positioner = std::exchange(m_positioner, nullptr);
    NXOpen::Positioning::Network* network = std::exchange(m_network, nullptr);
    const NXOpen::Session::UndoMarkId mark = std::exchange(m_mark, 0);
    NXOpen::Session* session = NXOpen::Session::GetSession();
    // Every step runs even when one before it failed, so NX never stays inside the bracket; the
    // first failure is passed on afterwards.
    std::exception_ptr first;
    const auto step = [&](auto&& call) {
        try {
            call();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    if (network) {
        step([&] { network->ResetDisplay(); });
        step([&] { network->ApplyToModel(); });
    }
    step([&] { positioner->ClearNetwork(); });
    if (mark) {
        step([&] { session->UpdateManager()->DoUpdate(mark); });
        step([&] { session->DeleteUndoMark(mark, kCreateConstraints); });
    }
    step([&] { positioner->EndAssemblyConstraints(); });
    if (first) std::rethrow_exception(first);
}

locationUndoMarkC::locationUndoMarkC() {
    UF_UNDO_mark_id_t mark = 0;
    if (UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark)) == 0) m_mark = mark;
}

locationUndoMarkC::~locationUndoMarkC() {
    Quietly([&] { release(); });
}

void locationUndoMarkC::undo() {
    if (m_mark) UF_CALL(UF_UNDO_undo_to_mark(m_mark, nullptr));
}

void locationUndoMarkC::release() {
    if (!m_mark) return;
    const UF_UNDO_mark_id_t mark = m_mark;
    m_mark = 0;
    UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
}

} // namespace PlacementStrategies
