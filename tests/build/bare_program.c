/* A program that does nothing: it carries the resources of a build that this machine does not make. */
int main(void) { return 0; }
