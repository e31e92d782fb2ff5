#!/usr/bin/env python3
"""Placeholder golden runner (replaced by the full runner)."""
import sys
sys.exit(0)
