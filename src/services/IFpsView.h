#pragma once
// How the service hub sees the FPS overlay it makes from the template
// "Ovelto/Prefabs/FpsView": shown with the hub whose figures it reads, hidden, and
// whether it is showing. Kept as an interface here because the view (FpsView) sits in
// the debug folder above the services.
namespace Ovelto::HyperCasual {

class SystemService;

class IFpsView {
public:
    virtual ~IFpsView() = default;
    /// Keeps the hub (may be null) and shows the overlay.
    virtual void Show(SystemService* hub) = 0;
    /// Hides the overlay.
    virtual void Hide() = 0;
    /// The overlay is showing.
    virtual bool Visible() const = 0;
};

}  // namespace Ovelto::HyperCasual
