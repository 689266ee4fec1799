#pragma once
// How the goal area sees the skater's controller: the call that ends its control when
// the goal is reached. Kept as an interface here so that the course pieces do not
// depend on the rider folder. Implemented by SkaterInputController.
class ISkaterInputController {
public:
    virtual ~ISkaterInputController() = default;
    /// The goal was reached: the controller switches itself off, which ends its control.
    virtual void StopForGoal() = 0;
};
