"""The dive report: pictures and figures of a dive, made from its state trace."""
