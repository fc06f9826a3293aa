// Keeps corvel_core non-empty while game folders fill in.
