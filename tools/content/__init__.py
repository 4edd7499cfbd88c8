"""The content generator: builds the generated part of content/ from the tables in its modules.
tools/generate_content.py is its entry point; docs/content.md says which files it writes."""
