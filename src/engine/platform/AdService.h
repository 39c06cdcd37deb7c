#pragma once
// The advertising service: the state of a named placement, and showing its video with a callback
// that receives the result.

#include <functional>
#include <string>

namespace kap {

class AdService {
public:
    enum class AdState { Ready, NotAvailable };
    enum class AdResult { Finished, Skipped, Failed };

    virtual ~AdService() = default;
    virtual AdState State(const std::string& placement) = 0;
    // done is called exactly once, never before Show returns.
    virtual void Show(const std::string& placement, std::function<void(AdResult)> done) = 0;
};

const char* AdResultName(AdService::AdResult result);

} // namespace kap
