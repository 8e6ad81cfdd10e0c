// Keeps the resource object library non-empty before any resource exists.
namespace zt::resources {
int anchor = 0;
}
