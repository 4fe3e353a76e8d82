#pragma once
// A window that follows the end of each of its builds: Tjform::endbuild tells a window that is
// one whether the build read all it asked for.

namespace korv {

class BuildWatcher
{
public:
    virtual ~BuildWatcher() = default;
    // failed: the build could not read all it asked for.
    virtual void buildended(bool failed) = 0;
};

} // namespace korv
