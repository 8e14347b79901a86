/*
 * Forwards each SolverPort call unchanged to one Engine, which it holds by reference and does not
 * own. The engine must outlive the port.
 */
#pragma once
// The decision engine seen through the cycle's SolverPort.

#include <utility>

#include "app/CycleInterfaces.h"
#include "solver/Engine.h"

class EngineSolverPort : public SolverPort {
public:
    explicit EngineSolverPort(Engine& engine) : engine_(engine) {}

    ActionList decide(std::string state) override { return engine_.decide(std::move(state)); }
    bool solverBusy() const override { return engine_.solverBusy(); }
    Point moveFirst() const override { return engine_.moveFirst(); }
    // The cycle's confirmMove maps to the engine's read-board confirmation, the one call whose
    // name differs.
    bool confirmMove() override { return engine_.confirmMoveOnReadBoard(); }
    bool showMoveRequested() const override { return engine_.showMoveRequested(); }
    void setShowMoveRequested(bool value) override { engine_.setShowMoveRequested(value); }

private:
    Engine& engine_;
};
