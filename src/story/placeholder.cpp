// The story library's first source; replaced as the story code arrives.
namespace kap { void StoryLibraryAnchor() {} }
